// Brightness scales the colour, saturation mixes it with its luminance, contrast spreads it
// about mid grey; 1 for each leaves the picture as it is.
precision mediump float;
varying vec2 v_texcoord;
uniform sampler2D u_mainTex;
uniform float _BrightnessAmount;
uniform float _satAmount;
uniform float _conAmount;

void main() {
  vec4 c = texture2D(u_mainTex, v_texcoord);
  vec3 rgb = c.rgb * _BrightnessAmount;
  float luminance = dot(rgb, vec3(0.2125, 0.7154, 0.0721));
  rgb = mix(vec3(luminance), rgb, _satAmount);
  rgb = mix(vec3(0.5), rgb, _conAmount);
  gl_FragColor = vec4(clamp(rgb, 0.0, 1.0), c.a);
}
