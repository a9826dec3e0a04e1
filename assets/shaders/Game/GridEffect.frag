// A grid over the picture. _Xstep and _Ystep are the cell size in pixels, _Xoffset and
// _Yoffset shift it, _Xmin.._Xmax and _Ymin.._Ymax (0..1) bound the covered part, _Amount
// is its strength. _GridType 1 draws lines, 2 dots where lines cross, any other value
// solid cells in a checker. While _Flasing is 1 the grid shows only on frames where
// _Flashcount is 1.
precision mediump float;
varying vec2 v_texcoord;
uniform sampler2D u_mainTex;
uniform vec2 u_resolution;
uniform float _Amount;
uniform int _GridType;
uniform vec4 _GridColor;
uniform int _Xstep;
uniform int _Ystep;
uniform int _Xoffset;
uniform int _Yoffset;
uniform float _Xmin;
uniform float _Xmax;
uniform float _Ymin;
uniform float _Ymax;
uniform int _Flasing;
uniform int _Flashcount;

void main() {
  vec4 c = texture2D(u_mainTex, v_texcoord);
  vec2 px = v_texcoord * u_resolution - vec2(float(_Xoffset), float(_Yoffset));
  vec2 stepSize = max(vec2(float(_Xstep), float(_Ystep)), vec2(2.0));
  vec2 cell = mod(px, stepSize);
  bool onX = cell.x < 1.0;
  bool onY = cell.y < 1.0;
  float grid;
  if (_GridType == 1) {
    grid = (onX || onY) ? 1.0 : 0.0;
  } else if (_GridType == 2) {
    grid = (onX && onY) ? 1.0 : 0.0;
  } else {
    vec2 index = floor(px / stepSize);
    grid = mod(index.x + index.y, 2.0);
  }
  bool inside = v_texcoord.x >= _Xmin && v_texcoord.x <= _Xmax && v_texcoord.y >= _Ymin && v_texcoord.y <= _Ymax;
  bool shown = _Flasing != 1 || _Flashcount == 1;
  float k = (inside && shown) ? grid * clamp(_Amount, 0.0, 1.0) * _GridColor.a : 0.0;
  gl_FragColor = vec4(mix(c.rgb, _GridColor.rgb, k), c.a);
}
