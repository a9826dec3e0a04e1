#pragma once
// The one process-wide way to reach the services, for code (like static facades) that
// cannot be handed them. The main loop owns the instances and fills this in; nothing
// here owns or creates anything, and every pointer may be null.
namespace engine {

class DataFolders;
class FileWriter;
class Settings;
class TextResources;
class WebClient;
class HostPlatform;
class IAnalytics;
class ICustomEvents;
class IGameServices;

struct Services {
  DataFolders* folders = nullptr;
  Settings* settings = nullptr;
  TextResources* textResources = nullptr;
  WebClient* web = nullptr;
  FileWriter* fileWriter = nullptr;
  HostPlatform* host = nullptr;
  IAnalytics* analytics = nullptr;
  ICustomEvents* customEvents = nullptr;
  IGameServices* gameServices = nullptr;

  static Services& Current();
};

}  // namespace engine
