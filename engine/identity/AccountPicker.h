#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

#include <functional>
#include <optional>
#include <string>

namespace engine {

class Image;
class InputField;
class Text;

// The provider's own sign-in screen on this machine: a panel that offers the device's accounts and
// a field for another one, with a cancel button. It answers once per Open: the account's name, or
// none when the player cancels.
class AccountPicker : public Behaviour {
public:
    using Answer = std::function<void(std::optional<std::string> account)>;

    Ref<Text> tmp_Title;
    Ref<Image> imgAccent;           // tinted in the provider's colour
    Ref<InputField> inputAccount;
    Ref<Text> tmp_Error;

    // Account names the provider accepts: 1 to 64 of letters, digits, '.', '_' and '-'.
    static bool IsAccountName(const std::string& name);

    void Open(const std::string& title, Color accent, Answer answer);
    bool IsOpen() const { return static_cast<bool>(m_answer); }

    // Wired in content: a listed account, the field's account, cancel.
    void OnBtn_Account(const std::string& name);
    void OnBtn_Continue();
    void OnBtn_Cancel();

    void Fields(FieldVisitor& v) override;

private:
    void Reply(std::optional<std::string> account);

    Answer m_answer;
};

} // namespace engine
