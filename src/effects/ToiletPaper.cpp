#include "effects/ToiletPaper.h"

#include <limits>

#include <glm/gtc/quaternion.hpp>

#include "economy/Shop.h"
#include "effects/ToiletPaperPool.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/runtime/Engine.h"

namespace quenvale {

namespace {
// The depth at which the screen is measured: the camera's distance to the plane the rolls fall in.
constexpr float kRollDepth = 10.0f;
}  // namespace

void ToiletPaper::Awake() {
  // A copy made from the template must tint its own sprite, not the template's.
  mSprite = gameObject().GetComponent<SpriteRenderer>();
  FindShared();
}

void ToiletPaper::FindShared() {
  GameProcess* process = engine().GetService<GameProcess>();
  shared_ = process ? &process->rolls : &ownShared_;
}

void ToiletPaper::SetColor(Color c) {
  color = c;
  // Found on first use; a copy of a released roll finds its own.
  if (!mSprite || &mSprite->gameObject() != &gameObject())
    mSprite = gameObject().GetComponent<SpriteRenderer>();
  if (mSprite)
    mSprite->color = c;
}

bool ToiletPaper::MeasureScreen(GameProcess::FallingRolls& shared) {
  const Camera* camera = Camera::Main(engine());
  if (!camera)
    return false;
  const glm::vec3 topLeft = camera->ScreenToWorldPoint({0.0f, camera->screenSize().y, kRollDepth});
  const glm::vec3 bottomLeft = camera->ScreenToWorldPoint({0.0f, 0.0f, kRollDepth});
  shared.SCREEN_LEFT = -topLeft.x;
  shared.SCREEN_RIGHT = topLeft.x;
  shared.SCREEN_DOWN = bottomLeft.y - 2.5f;
  shared.SCREEN_TOP = topLeft.y * 0.45f;
  return true;
}

void ToiletPaper::OnEnable() {
  mTransform = &gameObject().transform;
  if (!shared_)
    FindShared();
  GameProcess::FallingRolls& shared = *shared_;
  if (!initialized) {
    if (mSprite)
      mSprite->sortingOrder = shared.layerCount;
    ++shared.layerCount;
    if (shared.layerCount == std::numeric_limits<int>::max())
      shared.layerCount = 0;
    initialized = true;
  }
  // Without a camera there is nothing to measure against; the next release tries again.
  if (!shared.initializedStatic)
    shared.initializedStatic = MeasureScreen(shared);

  Random& random = engine().random();
  mTransform->localPosition = {random.Range(shared.SCREEN_LEFT, shared.SCREEN_RIGHT), shared.SCREEN_TOP,
                               0.0f};
  mDownSpeed = random.Range(MIN_SPEED_DOWN, MAX_SPEED_DOWN);
  mRotationSpeed = random.Range(MIN_ROTATION_SPEED, MAX_ROTATION_SPEED);
  if (random.Value() < 0.5f)
    mRotationSpeed = -mRotationSpeed;

  // The picture is chosen on release only: a skin change reaches a roll when it is next released.
  const GameObject* node = gameObject().parent();
  const ToiletPaperPool* pool = node ? node->GetComponent<ToiletPaperPool>() : nullptr;
  if (mSprite && pool && pool->Sprites.size() >= 3) {
    const bool feathers = pool->TheShop && pool->TheShop->backgroundObjectsTextureIndex() != 0;
    mSprite->sprite = feathers ? pool->Sprites[random.Value() < 0.5f ? 1 : 2] : pool->Sprites[0];
  }
}

void ToiletPaper::Update() {
  GameObject& self = gameObject();
  self.SetWorldPosition(self.WorldPosition() - glm::vec3(0.0f, mDownSpeed * engine().time().deltaTime, 0.0f));
  // The spin is per frame, not per second.
  mTransform->localRotation =
      mTransform->localRotation * glm::angleAxis(glm::radians(mRotationSpeed), glm::vec3(0.0f, 0.0f, 1.0f));
  if (shared_ && mTransform->localPosition.y < shared_->SCREEN_DOWN)
    self.SetActive(false);
}

}  // namespace quenvale
