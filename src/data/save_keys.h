// Every key of the save store, with the defaults of its record.
#pragma once

namespace SaveKeys {
inline constexpr const char* DATA_FLG = "DATA_FLG";
inline constexpr const char* DATA_ITEM = "DATA_ITEM";
inline constexpr const char* DATA_HAVING_ITEM = "DATA_HAVING_ITEM";
inline constexpr const char* DATA_PLACE_INDEX = "DATA_PLACE_INDEX";
inline constexpr const char* DATA_LIER = "DATA_LIER";
inline constexpr const char* DATA_CLEAR_INFO = "DATA_CLEAR_INFO";
inline constexpr const char* DATA_HINT_PREFIX = "DATA_HINT_";
inline constexpr const char* DATA_HINT_LIER = "DATA_HINT_LIER";
inline constexpr const char* SOUND = "SOUND";
inline constexpr const char* TEXT_SPEED = "TEXT_SPEED";
inline constexpr const char* GETAD = "GETAD";
inline constexpr const char* MOVE = "MOVE";

inline constexpr const char* DEF_FLG = "0,0,0,0,0,0,0,0,0,0,0,0,0,0,0";
// Fourteen fields, as the game has always written it; only the first nine are read.
inline constexpr const char* DEF_ITEM = "1,0,0,0,0,0,0,0,0,0,0,0,0,0";
inline constexpr const char* DEF_HAVING_ITEM = "ITEM_NONE";
inline constexpr const char* DEF_PLACE_INDEX = "0,0,0,0,0,0,0,0,0";
inline constexpr const char* DEF_CLEAR_INFO = "0,0,0,0,0,0,0,0,0";
inline constexpr const char* DEF_HINT = "0,0,0";
}  // namespace SaveKeys
