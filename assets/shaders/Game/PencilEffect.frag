// The pencil environment: a sketch on paper. Edges of the picture's luminance (central
// differences across and up, _Strength their gain) are drawn in ink; dark areas get
// diagonal hatching whose lines are _Hatch pixels apart; everything else is paper.
// Five taps a pixel: it runs on every frame while chosen.
precision mediump float;
varying vec2 v_texcoord;
uniform sampler2D u_mainTex;
uniform vec2 u_texelSize;
uniform vec4 _Paper;
uniform vec4 _Ink;
uniform float _Strength;
uniform float _Hatch;

const vec3 kLuma = vec3(0.299, 0.587, 0.114);

float Lum(vec2 offset) { return dot(texture2D(u_mainTex, v_texcoord + offset * u_texelSize).rgb, kLuma); }

void main() {
  vec4 c = texture2D(u_mainTex, v_texcoord);
  float gx = Lum(vec2(1.0, 0.0)) - Lum(vec2(-1.0, 0.0));
  float gy = Lum(vec2(0.0, 1.0)) - Lum(vec2(0.0, -1.0));
  float edge = clamp(length(vec2(gx, gy)) * 2.0 * _Strength, 0.0, 1.0);

  float shade = 1.0 - dot(c.rgb, kLuma);
  float diagonal = mod(gl_FragCoord.x + gl_FragCoord.y, max(_Hatch, 2.0));
  float hatch = step(diagonal, 1.0) * smoothstep(0.45, 0.85, shade) * 0.6;

  gl_FragColor = vec4(mix(_Paper.rgb, _Ink.rgb, max(edge, hatch)), c.a);
}
