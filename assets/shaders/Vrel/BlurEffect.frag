// Blurs by _Distortion pixels (0 sharp, 10 at most): the centre tap and two rings of eight,
// the outer ring turned half a step so the taps interleave; weights fall off outwards.
precision mediump float;
varying vec2 v_texcoord;
uniform sampler2D u_mainTex;
uniform vec2 u_texelSize;
uniform float _Distortion;

vec4 Ring(float radius, float turn) {
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 8; i++) {
    float a = float(i) * 0.7853982 + turn;
    sum += texture2D(u_mainTex, v_texcoord + vec2(cos(a), sin(a)) * radius * u_texelSize);
  }
  return sum * 0.125;
}

void main() {
  float spread = clamp(_Distortion, 0.0, 10.0);
  vec4 c = texture2D(u_mainTex, v_texcoord) * 0.2;
  c += Ring(spread * 0.5, 0.0) * 0.45;
  c += Ring(spread, 0.3926991) * 0.35;
  gl_FragColor = c;
}
