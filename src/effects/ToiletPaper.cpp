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
}

void ToiletPaper::SetColor(Color c) {
  color = c;
  // Found on first use; a copy of a released roll finds its own.
  if (!mSprite || &mSprite->gameObject() != &gameObject())
    mSprite = gameObject().GetComponent<SpriteRenderer>();
  if (mSprite)
    mSprite->color = c;
}

bool ToiletPaper::MeasureScreen() {
  const Camera* camera = Camera::Main(engine());
  if (!camera)
    return false;
  const glm::vec3 topLeft = camera->ScreenToWorldPoint({0.0f, camera->screenSize().y, kRollDepth});
  const glm::vec3 bottomLeft = camera->ScreenToWorldPoint({0.0f, 0.0f, kRollDepth});
  SCREEN_LEFT = -topLeft.x;
  SCREEN_RIGHT = topLeft.x;
  SCREEN_DOWN = bottomLeft.y - 2.5f;
  SCREEN_TOP = topLeft.y * 0.45f;
  return true;
}

void ToiletPaper::OnEnable() {
  mTransform = &gameObject().transform;
  if (!initialized) {
    if (mSprite)
      mSprite->sortingOrder = layerCount;
    ++layerCount;
    if (layerCount == std::numeric_limits<int>::max())
      layerCount = 0;
    initialized = true;
  }
  // Without a camera there is nothing to measure against; the next release tries again.
  if (!initializedStatic)
    initializedStatic = MeasureScreen();

  Random& random = engine().random();
  mTransform->localPosition = {random.Range(SCREEN_LEFT, SCREEN_RIGHT), SCREEN_TOP, 0.0f};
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
  if (mTransform->localPosition.y < SCREEN_DOWN)
    self.SetActive(false);
}

}  // namespace quenvale
