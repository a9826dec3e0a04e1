#pragma once
// Preloads the images of a scene into the sprite cache in its first frame, puts each
// on its object, then broadcasts EventConst::LOAD_RES_END.
#include <string>
#include <vector>

#include "vrellib/LoadAsset.h"
#include "vrellib/Singleton.h"

namespace vrel {

class ResLoader : public Singleton<ResLoader> {
  ENGINE_COMPONENT(ResLoader)
 public:
  std::vector<LoadAsset> loadAssets;

  // Takes effect only before the first-frame hook, where the keys are collected.
  void AddLoadAsset(std::string url, engine::GameObject* obj);

  void Start() override;

 private:
  void PutInPlace();
};

}  // namespace vrel
