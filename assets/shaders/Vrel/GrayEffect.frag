// Mixes each pixel with its luminance: _LuminosityAmount 0 keeps the colour, 1 is fully grey.
precision mediump float;
varying vec2 v_texcoord;
uniform sampler2D u_mainTex;
uniform float _LuminosityAmount;

void main() {
  vec4 c = texture2D(u_mainTex, v_texcoord);
  float luminance = dot(c.rgb, vec3(0.299, 0.587, 0.114));
  gl_FragColor = vec4(mix(c.rgb, vec3(luminance), clamp(_LuminosityAmount, 0.0, 1.0)), c.a);
}
