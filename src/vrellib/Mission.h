#pragma once
// Mission records: a goal by score or by time with its completion texts, and the list a
// game ships.
#include <cstdint>
#include <string>
#include <vector>

namespace vrel {

struct BaseMission {
  bool is_complete = false;
};

struct Mission : BaseMission {
  enum class MissionType : int32_t { Score = 0, Time = 1 };
  MissionType mission_type = MissionType::Time;
  int32_t target_score = 0;
  std::string complete_str;      // Chinese
  std::string eng_complete_str;  // English
};

struct AllMission {
  std::vector<Mission> missions;
};

}  // namespace vrel
