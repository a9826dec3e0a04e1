// Depth darkening. The world is one flat plane without a depth buffer, so depth is the
// distance from the view's centre (0 there, 1 at the corners); _DepthPower 0 leaves the
// picture, 5 leaves the corners black.
precision mediump float;
varying vec2 v_texcoord;
uniform sampler2D u_mainTex;
uniform float _DepthPower;

void main() {
  vec4 c = texture2D(u_mainTex, v_texcoord);
  float depth = length(v_texcoord - vec2(0.5)) / 0.7071068;
  float shade = clamp(1.0 - depth * depth * _DepthPower * 0.2, 0.0, 1.0);
  gl_FragColor = vec4(c.rgb * shade, c.a);
}
