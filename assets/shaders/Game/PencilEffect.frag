// The pencil environment: a sketch on paper. Edges of the picture's luminance (a Sobel
// filter, _Strength its gain) are drawn in ink; dark areas get diagonal hatching whose
// lines are _Hatch pixels apart; everything else is the paper colour.
precision mediump float;
varying vec2 v_texcoord;
uniform sampler2D u_mainTex;
uniform vec2 u_texelSize;
uniform vec4 _Paper;
uniform vec4 _Ink;
uniform float _Strength;
uniform float _Hatch;

float Lum(vec2 offset) {
  return dot(texture2D(u_mainTex, v_texcoord + offset * u_texelSize).rgb, vec3(0.299, 0.587, 0.114));
}

void main() {
  float tl = Lum(vec2(-1.0, 1.0)), t = Lum(vec2(0.0, 1.0)), tr = Lum(vec2(1.0, 1.0));
  float l = Lum(vec2(-1.0, 0.0)), r = Lum(vec2(1.0, 0.0));
  float bl = Lum(vec2(-1.0, -1.0)), b = Lum(vec2(0.0, -1.0)), br = Lum(vec2(1.0, -1.0));
  float gx = (tr + 2.0 * r + br) - (tl + 2.0 * l + bl);
  float gy = (tl + 2.0 * t + tr) - (bl + 2.0 * b + br);
  float edge = clamp(length(vec2(gx, gy)) * _Strength, 0.0, 1.0);

  float shade = 1.0 - Lum(vec2(0.0));
  float diagonal = mod(gl_FragCoord.x + gl_FragCoord.y, max(_Hatch, 2.0));
  float hatch = step(diagonal, 1.0) * smoothstep(0.45, 0.85, shade) * 0.6;

  float ink = max(edge, hatch);
  vec4 c = texture2D(u_mainTex, v_texcoord);
  gl_FragColor = vec4(mix(_Paper.rgb, _Ink.rgb, ink), c.a);
}
