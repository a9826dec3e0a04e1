#pragma once
// A modal popup: title, message and buttons in the order added, each with its action, and an
// optional dismiss action (back key, or a tap outside the panel). Any answer closes it.
// Made with Create so the dialogs can hold it while game code keeps it in its slot.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class DialogPopup : public std::enable_shared_from_this<DialogPopup> {
 public:
  struct Button {
    std::string title;
    std::function<void()> action;
  };

  static std::shared_ptr<DialogPopup> Create(std::string title, std::string message);

  void AddButton(std::string title, std::function<void()> action);
  void SetDismissAction(std::function<void()> action) { dismissAction_ = std::move(action); }
  void ClearDismissAction() { dismissAction_ = nullptr; }
  // Off: the back key leaves the popup open (a tap outside still dismisses it).
  void SetBackKeyDismisses(bool on) { backKeyDismisses_ = on; }
  bool backKeyDismisses() const { return backKeyDismisses_; }
  // Hands it to the running engine's dialogs (shown now, or after the ones before it).
  void Show();

  const std::string& title() const { return title_; }
  const std::string& message() const { return message_; }
  const std::vector<Button>& buttons() const { return buttons_; }
  const std::function<void()>& dismissAction() const { return dismissAction_; }

 private:
  DialogPopup(std::string title, std::string message) : title_(std::move(title)), message_(std::move(message)) {}

  std::string title_;
  std::string message_;
  std::vector<Button> buttons_;
  std::function<void()> dismissAction_;
  bool backKeyDismisses_ = true;
};

}  // namespace engine
