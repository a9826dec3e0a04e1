/*
 * Builds popups as shared objects and hands them to the running engine's dialogs.
 */
#include "engine/ui/DialogPopup.h"

#include "engine/ui/Dialogs.h"

namespace engine {

std::shared_ptr<DialogPopup> DialogPopup::Create(std::string title, std::string message) {
  // std::make_shared cannot reach the private constructor. The shared_ptr made here is what lets
  // Show call shared_from_this.
  return std::shared_ptr<DialogPopup>(new DialogPopup(std::move(title), std::move(message)));
}

void DialogPopup::AddButton(std::string title, std::function<void()> action) {
  buttons_.push_back(Button{std::move(title), std::move(action)});
}

void DialogPopup::Show() { Dialogs::Current().Show(shared_from_this()); }

}  // namespace engine
