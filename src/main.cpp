#include <cstdio>
int main() { std::puts("orbitleap: not built yet"); return 0; }
