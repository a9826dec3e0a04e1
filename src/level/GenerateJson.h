#pragma once
// Level writer: turns level pieces laid out as scene objects into level file text. A level
// building tool; the running game never calls it.
//
// A piece object has the direct children "BorderTop" and "BorderBottom" (their Y are the
// borders), "Circles" (children tagged "Circle" with a sprite named circle1..circle4 in
// any case) and "Obstacles" (the spikes; their local X scale is the spike scale). Only
// children that are themselves active are written.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace orbit {

class GenerateJson : public engine::Component {
  ENGINE_COMPONENT(GenerateJson)
 public:
  std::string levelJsonFile;  // resource the text is meant for; writing does not use it
  std::vector<engine::Ref<engine::GameObject>> levelPieces;  // in file order

  // The file text for levelPieces. A piece without one of its four children, a circle
  // without a sprite or a number that is not finite gives an empty text, one log line
  // and lastError(). A circle whose sprite names no circle type is left out with one
  // log line, so the text stays readable.
  std::string GenerateLevelJson();
  const std::string& lastError() const { return lastError_; }

  // General form of a float: at most seven significant digits, no trailing zeros, a point
  // whatever the locale; an exponent only for very large or small values ("1e-05").
  // -0 writes as "0".
  static std::string FormatFloat(float value);

  void RemapReferences(const engine::CloneMap& map) override;

 private:
  bool AppendPiece(std::string& text, size_t index, const engine::GameObject& copy);
  bool AppendNumber(std::string& text, float value, const std::string& where);
  std::string Fail(std::string error);

  std::string lastError_;
};

}  // namespace orbit
