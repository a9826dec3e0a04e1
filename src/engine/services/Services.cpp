/*
 * Holds the process's single Services table, created on first use.
 */
#include "engine/services/Services.h"

namespace engine {

Services& Services::Current() {
  static Services services;
  return services;
}

}  // namespace engine
