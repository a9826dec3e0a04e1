// Radial blur: twelve taps along the line to the screen centre, reaching _Strength percent
// of the way in (0 sharp, 10 a strong zoom streak).
precision mediump float;
varying vec2 v_texcoord;
uniform sampler2D u_mainTex;
uniform float _Strength;

void main() {
  vec2 toCentre = vec2(0.5) - v_texcoord;
  float reach = clamp(_Strength, 0.0, 10.0) * 0.01;
  vec4 sum = vec4(0.0);
  for (int i = 0; i < 12; i++) {
    sum += texture2D(u_mainTex, v_texcoord + toCentre * reach * (float(i) / 11.0));
  }
  gl_FragColor = sum / 12.0;
}
