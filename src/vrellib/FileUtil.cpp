#include "vrellib/FileUtil.h"

#include "engine/Assets.h"
#include "engine/DataFolders.h"
#include "engine/Services.h"

namespace vrel {

std::string FileUtil::streamingAssetPath() {
  if (const engine::DataFolders* folders = engine::Services::Current().folders)
    return folders->ReadOnlyPath() + "/";
  // Tools that run without services still read sprites from the assets root.
  return engine::Assets::Root() + "/";
}

}  // namespace vrel
