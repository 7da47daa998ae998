#pragma once

#include <QString>

namespace rs {

// The message boxes the engine asks for. The window shows real boxes with the window title as caption; the
// command line prints and answers as a user who is not there; tests answer in advance.
class Prompter
{
public:
    virtual ~Prompter() = default;

    virtual void information(const QString &text, const QString &caption = {}) = 0;
    virtual void error(const QString &text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool question(const QString &text, const QString &caption = {}) = 0;
    enum class Answer { Yes, No, Cancel };
    // A Yes/No/Cancel question.
    virtual Answer questionWithCancel(const QString &text, const QString &caption = {}) = 0;
    // Opens one of the program's help pages, e.g. "help/Help.asp#AddressFormat".
    virtual void openHelp(const QString &page) = 0;
};

} // namespace rs
