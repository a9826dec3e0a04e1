#pragma once
// A player account of the library's online games: name and mail address.
#include <string>
#include <utility>

namespace vrel {

class User {
 public:
  User(std::string name, std::string mail) : username(std::move(name)), email(std::move(mail)) {}

  std::string username;
  std::string email;
};

}  // namespace vrel
