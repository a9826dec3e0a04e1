// The grey environment: each pixel becomes its luminance, a touch more contrasted so the
// field stays readable without colour.
precision mediump float;
varying vec2 v_texcoord;
uniform sampler2D u_mainTex;
uniform float _Contrast;

void main() {
  vec4 c = texture2D(u_mainTex, v_texcoord);
  float luminance = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  float v = clamp((luminance - 0.5) * _Contrast + 0.5, 0.0, 1.0);
  gl_FragColor = vec4(vec3(v), c.a);
}
