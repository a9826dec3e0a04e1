// The circle wipe drawn where the picture lies: writes how much of each pixel stays (alpha)
// and the screen's colour is multiplied by it. The same disc and rim as CircleEffect.
precision mediump float;
varying vec2 v_texcoord;
uniform vec2 u_texelSize;
uniform float u_aspect;
uniform float _Amount;
uniform float _PosX;
uniform float _PosY;

void main() {
  vec2 d = v_texcoord - vec2(0.5 + _PosX, 0.5 + _PosY);
  d.x *= u_aspect;
  float halfDiagonal = 0.5 * sqrt(u_aspect * u_aspect + 1.0);
  float radius = 0.5 * _Amount * halfDiagonal;
  float keep = 1.0 - smoothstep(radius, radius + 1.5 * u_texelSize.y, length(d));
  gl_FragColor = vec4(0.0, 0.0, 0.0, keep);
}
