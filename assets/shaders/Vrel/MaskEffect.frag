// Shows the picture through the mask's alpha. The mask is a square one screen height across
// at _ScaleFactor 1, centred; outside it the picture is hidden.
precision mediump float;
varying vec2 v_texcoord;
uniform sampler2D u_mainTex;
uniform sampler2D _MaskTex;
uniform float u_aspect;
uniform float _ScaleFactor;

void main() {
  vec4 c = texture2D(u_mainTex, v_texcoord);
  vec2 p = v_texcoord - 0.5;
  p.x *= u_aspect;  // square mask texels on any screen
  vec2 uv = p / max(_ScaleFactor, 0.0001) + 0.5;
  float inside = step(0.0, uv.x) * step(uv.x, 1.0) * step(0.0, uv.y) * step(uv.y, 1.0);
  float keep = texture2D(_MaskTex, uv).a * inside;
  gl_FragColor = vec4(c.rgb * keep, c.a);
}
