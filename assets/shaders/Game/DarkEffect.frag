// The dark environment: night. Colours dimmed towards blue and a vignette that closes in
// at the corners; _Vignette 0 leaves the corners as bright as the centre.
precision mediump float;
varying vec2 v_texcoord;
uniform sampler2D u_mainTex;
uniform vec4 _Tint;
uniform float _Vignette;
uniform float u_aspect;

void main() {
  vec4 c = texture2D(u_mainTex, v_texcoord);
  vec2 d = v_texcoord - vec2(0.5);
  d.x *= u_aspect;
  float fall = 1.0 - _Vignette * smoothstep(0.2, 0.75, length(d));
  gl_FragColor = vec4(c.rgb * _Tint.rgb * fall, c.a);
}
