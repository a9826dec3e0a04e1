// Circle wipe: keeps a disc of the picture and blacks out the rest. Distances are taken with
// x scaled by the aspect, so the disc is round on any screen, and counted in half-diagonals:
// _Amount 2 reaches the corners from the centre whatever the screen's shape.
precision mediump float;
varying vec2 v_texcoord;
uniform sampler2D u_mainTex;
uniform vec2 u_texelSize;
uniform float u_aspect;
uniform float _Amount;
uniform float _PosX;
uniform float _PosY;

void main() {
  vec4 c = texture2D(u_mainTex, v_texcoord);
  vec2 d = v_texcoord - vec2(0.5 + _PosX, 0.5 + _PosY);
  d.x *= u_aspect;  // both axes now in screen heights
  float halfDiagonal = 0.5 * sqrt(u_aspect * u_aspect + 1.0);
  float radius = 0.5 * _Amount * halfDiagonal;
  // A pixel and a half of soft rim just outside the radius.
  float keep = 1.0 - smoothstep(radius, radius + 1.5 * u_texelSize.y, length(d));
  gl_FragColor = vec4(c.rgb * keep, c.a);
}
