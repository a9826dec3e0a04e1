// Screen ripple: a ring around u_center bends the picture away from the centre.
// Distances are in screen heights (x scaled by the aspect) so the ring stays round.
uniform sampler2D u_mainTex;
uniform float u_aspect;    // width / height
uniform vec2 u_center;     // viewport point, 0..1
uniform float u_radius;    // ring radius
uniform float u_width;     // half thickness of the ring
uniform float u_strength;  // peak shift at the middle of the ring
varying vec2 v_texcoord;

void main() {
  vec2 d = v_texcoord - u_center;
  d.x *= u_aspect;
  float dist = length(d);
  float x = (dist - u_radius) / max(u_width, 0.0001);
  vec2 uv = v_texcoord;
  if (abs(x) < 1.0 && dist > 0.0001) {  // 1e-4: the least guard 16-bit floats hold
    // Zero slope at both edges, so the ring has no visible seam.
    float bump = 1.0 - x * x;
    bump *= bump;
    vec2 dir = d / dist;
    dir.x /= u_aspect;
    uv = clamp(uv - dir * (u_strength * bump), 0.0, 1.0);
  }
  gl_FragColor = texture2D(u_mainTex, uv);
}
