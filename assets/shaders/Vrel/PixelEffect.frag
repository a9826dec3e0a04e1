// Pixelation: _Offset square blocks across the screen height, each showing the colour at its
// centre.
precision mediump float;
varying vec2 v_texcoord;
uniform sampler2D u_mainTex;
uniform float u_aspect;
uniform float _Offset;

void main() {
  vec2 blocks = vec2(_Offset * u_aspect, _Offset);
  vec2 uv = (floor(v_texcoord * blocks) + 0.5) / blocks;
  gl_FragColor = texture2D(u_mainTex, uv);
}
