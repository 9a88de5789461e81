// The two-page consent popup (ads, then analytics) and the start of the SDKs that depends on it.

#include <climits>

#include "Config.h"
#include "core/GameManager.h"
#include "core/StoreKeys.h"
#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/storage/SecureStore.h"
#include "platform/ui/Animator.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"

namespace quenvale {
namespace {

// Room below a page's last line, so it does not end flush with the bottom of the scroll view.
constexpr float kPageBottomMargin = 40.0f;

}  // namespace

void GameManager::FitConsentContentToPage(int page) {
  if (!GDPRContentRectTransform || !GDPRTexts[page])
    return;
  // The scroll range is the page's own text: each page scrolls exactly as far as it is long.
  if (const Text* text = GDPRTexts[page]->GetComponent<Text>()) {
    GDPRContentRectTransform->rect.size.y = text->preferredHeight() + kPageBottomMargin;
  }
}

void GameManager::SetOutlineVisible(bool visible) {
  if (TheOutline)
    TheOutline->SetActive(visible);
}

void GameManager::ReopenConsent() {
  if (GDPRBackground)
    GDPRBackground->SetActive(true);
  if (GDPRTexts[0])
    GDPRTexts[0]->SetActive(true);
  if (GDPRTexts[1])
    GDPRTexts[1]->SetActive(false);
  FitConsentContentToPage(0);
  if (GDPRScrollRect)
    GDPRScrollRect->ScrollToTop();
  buttonPressed = false;
  if (GDPRExitButton && !GDPRExitButton->activeSelf())
    GDPRExitButton->SetActive(true);
  OnPointerUp();
  SetOutlineVisible(false);
  if (GDPRAnimator) {
    GDPRAnimator->gameObject().SetActive(true);
    GDPRAnimator->Rebind();
    GDPRAnimator->SetTrigger("Show");
  }
  gdprStep = 0;
}

void GameManager::AnswerConsent(bool yes) {
  const int step = gdprStep++;
  if (step == 0) {
    if (GDPRTexts[0])
      GDPRTexts[0]->SetActive(false);
    if (GDPRTexts[1])
      GDPRTexts[1]->SetActive(true);
    FitConsentContentToPage(1);
    if (GDPRScrollRect)
      GDPRScrollRect->ScrollToTop();
    buttonPressed = false;
    if (secureStore)
      secureStore->SetInt(keys::GDPR_ADS_ACCEPTED, yes ? 1 : 0);
    InitAds(yes);
    return;
  }

  if (secureStore)
    secureStore->SetInt(keys::GDPR_ANALYTICS_ACCEPTED, yes ? 1 : 0);
  InitAnalytics(yes);

  if (secureStore && secureStore->HasKey(keys::Initialized)) {
    if (GDPRAnimator)
      GDPRAnimator->gameObject().SetActive(false);
  } else {
    Invoke(&GameManager::Init, 0.5f);
    if (GDPRAnimator)
      GDPRAnimator->SetTrigger("Hide");
  }

  if (pausedThroughGDPR) {
    pausedThroughGDPR = false;
    if (!firstGameStart)
      ResumeUpload();
  }
  if (firstGameStart) {
    // The ad SDK has just been started: the ad buttons take their colours now.
    IAds* ads = engine().GetService<IAds>();
    OnAvailabilityChanged(ads && ads->IsRewardedVideoAvailable());
  }
  if (!Settings || !Settings->activeSelf())
    blurLerpTimer = 0.0f;
  SetOutlineVisible(true);
  buttonPressed = false;
}

void GameManager::CloseConsent() {
  if (GDPRAnimator)
    GDPRAnimator->gameObject().SetActive(false);
  buttonPressed = false;
  SetOutlineVisible(true);
  if (pausedThroughGDPR) {
    pausedThroughGDPR = false;
    ResumeUpload();
  }
}

void GameManager::InitAds(bool accepted) {
  IAds* ads = engine().GetService<IAds>();
  if (!ads)
    return;
  ads->Init(config::kAdAppKey, accepted);
}

void GameManager::InitAnalytics(bool accepted) {
  Engine& e = engine();
  IAnalytics* analytics = e.GetService<IAnalytics>();
  if (analytics)
    analytics->Init(accepted);
  // Every start of analytics is a session, whatever the answer; the answer reaches only the social SDK.
  const int session = secureStore ? secureStore->GetInt(keys::Session_Count, 1) : 1;
  if (analytics)
    analytics->AddProgressionEvent(ProgressionStatus::Start, "Session_" + std::to_string(session));
  // The count stops at the largest int rather than overflow.
  if (secureStore)
    secureStore->SetInt(keys::Session_Count, session < INT_MAX ? session + 1 : INT_MAX);

  ISocial* social = e.GetService<ISocial>();
  if (!social)
    return;
  if (social->IsInitialized()) {
    social->ActivateApp();
  } else {
    social->Init([social] { social->ActivateApp(); });
  }
  // When the SDK becomes ready only later, these two settings are not made in this call.
  if (social->IsInitialized()) {
    social->SetAutoLogAppEventsEnabled(accepted);
    social->SetAdvertiserIDCollectionEnabled(accepted);
  }
}

}  // namespace quenvale
