// The yellow environment: an old photograph, luminance mapped from a deep brown in the
// shadows to a warm yellow in the lights.
precision mediump float;
varying vec2 v_texcoord;
uniform sampler2D u_mainTex;
uniform vec4 _Shadow;
uniform vec4 _Light;

void main() {
  vec4 c = texture2D(u_mainTex, v_texcoord);
  float luminance = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  gl_FragColor = vec4(mix(_Shadow.rgb, _Light.rgb, luminance), c.a);
}
