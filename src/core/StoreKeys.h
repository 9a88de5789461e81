#pragma once

#include <string>

// Every key the game keeps on the device, in one place. Keys are one space shared by the plain and the
// encrypted store; "PlayerName" is the only key kept in the plain form.
namespace quenvale::keys {

inline constexpr const char* Initialized = "Initialized";
inline constexpr const char* TotalPaperCount = "TotalPaperCount";
inline constexpr const char* OverallPaperCount = "OverallPaperCount";
inline constexpr const char* OLD = "OLD";
inline constexpr const char* Overall_Playtime = "Overall_Playtime";
inline constexpr const char* Overall_Playtime_2 = "Overall_Playtime_2";
inline constexpr const char* TIME_RESET_5 = "TIME_RESET_5";
inline constexpr const char* Got_First_Server_Response = "Got_First_Server_Response";
inline constexpr const char* LastTimeOpen = "LastTimeOpen";
inline constexpr const char* Ad_Timer = "Ad_Timer";
inline constexpr const char* Ad_Multiplicator = "Ad_Multiplicator";
inline constexpr const char* Balance = "Balance";
inline constexpr const char* Last_Running_Version = "Last_Running_Version";
inline constexpr const char* Old_APK_Version = "Old_APK_Version";
inline constexpr const char* Clicks_Per_Second_Lock = "Clicks_Per_Second_Lock";
inline constexpr const char* UsingAutoClicker = "UsingAutoClicker";
inline constexpr const char* Anti_Cheat_Popup_Count = "Anti_Cheat_Popup_Count";
inline constexpr const char* SOUNDS_ENABLED = "SOUNDS_ENABLED";
inline constexpr const char* HAPTIC_ENABLED = "HAPTIC_ENABLED";
inline constexpr const char* GDPR_ADS_ACCEPTED = "GDPR_ADS_ACCEPTED";
inline constexpr const char* GDPR_ANALYTICS_ACCEPTED = "GDPR_ANALYTICS_ACCEPTED";
inline constexpr const char* Session_Count = "Session_Count";
inline constexpr const char* UniquePlayerID = "UniquePlayerID";
// The key the server issued to the identifier, which the uploads present (server/PlayerKey.h).
inline constexpr const char* Player_Key = "Player_Key";
inline constexpr const char* PlayerName = "PlayerName";
inline constexpr const char* Name_Convert = "Name_Convert";
inline constexpr const char* Name_Set = "Name_Set";
inline constexpr const char* Country_Code = "Country_Code";
inline constexpr const char* Flag_Index = "Flag_Index";
inline constexpr const char* Last_Player_Rank = "Last_Player_Rank";
inline constexpr const char* First_Live_Rank_Use = "First_Live_Rank_Use";
inline constexpr const char* Active_Background_Index = "Active_Background_Index";
inline constexpr const char* Active_ToiletPaper_Index = "Active_ToiletPaper_Index";
inline constexpr const char* Active_BackgroundObjects_Index = "Active_BackgroundObjects_Index";
inline constexpr const char* RESET = "RESET";
inline constexpr const char* Last_Stellix_Event_Counter = "Last_Stellix_Event_Counter";
// The round a partner-event reset joins: stored with "RESET" = 1 and removed by the reset itself, so the
// round outlives the app ending before the reset, and a start after the reset does not reset again.
inline constexpr const char* Pending_Stellix_Event_Counter = "Pending_Stellix_Event_Counter";

// "Item_" + i + "_Level", i = 0 to kLastItemIndex: how many of shop item i were bought.
inline constexpr int kLastItemIndex = 40;
inline std::string ItemLevel(int item) {
  return "Item_" + std::to_string(item) + "_Level";
}
// "Skin_" + i + "_Unlocked": skin i is owned.
inline std::string SkinUnlocked(int skin) {
  return "Skin_" + std::to_string(skin) + "_Unlocked";
}

// The data version the game writes; older stores are migrated at start-up.
inline constexpr int kCurrentDataVersion = 114;

}  // namespace quenvale::keys
