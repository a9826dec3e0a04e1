// Hue turned by _HueShift degrees, saturation scaled by _Sat and value by _Val, in HSV.
precision mediump float;
varying vec2 v_texcoord;
uniform sampler2D u_mainTex;
uniform float _HueShift;
uniform float _Sat;
uniform float _Val;

vec3 ToHsv(vec3 c) {
  vec4 k = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
  vec4 p = mix(vec4(c.bg, k.wz), vec4(c.gb, k.xy), step(c.b, c.g));
  vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
  float d = q.x - min(q.w, q.y);
  // The smallest guard half precision still holds: mediump may run as 16-bit floats, where
  // 1e-10 is 0 and grey or black pixels would divide 0 by 0.
  float e = 1.0e-4;
  return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
}

vec3 ToRgb(vec3 c) {
  vec3 p = abs(fract(c.xxx + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
  return c.z * mix(vec3(1.0), clamp(p - 1.0, 0.0, 1.0), c.y);
}

void main() {
  vec4 c = texture2D(u_mainTex, v_texcoord);
  vec3 hsv = ToHsv(c.rgb);
  hsv.x = fract(hsv.x + _HueShift / 360.0);
  hsv.y = clamp(hsv.y * _Sat, 0.0, 1.0);
  hsv.z = clamp(hsv.z * _Val, 0.0, 1.0);
  gl_FragColor = vec4(ToRgb(hsv), c.a);
}
