// Blacks out bands at the edges. Each value is the share of the screen kept from the
// opposite edge: 1 keeps all, 0.9 hides the outer tenth on that side.
precision mediump float;
varying vec2 v_texcoord;
uniform sampler2D u_mainTex;
uniform float _ClipLeft;
uniform float _ClipRight;
uniform float _ClipUp;
uniform float _ClipDown;

void main() {
  vec4 c = texture2D(u_mainTex, v_texcoord);
  vec2 p = v_texcoord;
  float keep = step(1.0 - _ClipLeft, p.x) * step(p.x, _ClipRight) * step(1.0 - _ClipDown, p.y) * step(p.y, _ClipUp);
  gl_FragColor = vec4(c.rgb * keep, c.a);
}
