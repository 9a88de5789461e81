#include "screens/SplashScene.h"

namespace quenvale {

bool SplashScene::UntilWhite = false;

}  // namespace quenvale
