#pragma once
// One entry of ResLoader's preload list: an image key and the object that shows it.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace vrel {

class LoadAsset {
 public:
  enum class AssetType {
    Picture = 0,  // the sprite goes to the object's UI image and/or sprite renderer
    Modle = 1,    // the texture goes to the object's mesh material
  };

  LoadAsset() = default;
  LoadAsset(std::string asset_url, engine::GameObject* asset_obj)
      : url(std::move(asset_url)), obj(asset_obj ? asset_obj->Self() : engine::Ref<engine::GameObject>()) {}

  AssetType assetType = AssetType::Picture;
  std::string url;  // relative to the read-only data folder
  engine::Ref<engine::GameObject> obj;
};

}  // namespace vrel
