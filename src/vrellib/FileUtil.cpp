#include "vrellib/FileUtil.h"

#include "engine/render/Assets.h"
#include "engine/services/DataFolders.h"
#include "engine/services/Services.h"

namespace vrel {

std::string FileUtil::streamingAssetPath() {
  if (const engine::DataFolders* folders = engine::Services::Current().folders)
    return folders->ReadOnlyPath() + "/";
  // Tools that run without services still read sprites from the assets root.
  return engine::Assets::Root() + "/";
}

}  // namespace vrel
