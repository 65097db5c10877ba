#pragma once

#include <memory>

#include "CWnd.h"

class CDataExchange;

// A dialog made from a dialog template of the current resource module. Its
// controls are attached to the program's members by the data exchange, and
// its commands reach the program's handlers through the message map.
class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;

    // Creates the window, runs OnInitDialog, shows it and handles its
    // messages until EndDialog; then destroys the window. Returns the value
    // given to EndDialog, or -1 when the window could not be created.
    virtual int DoModal();
    // Creates the window and runs OnInitDialog without a modal run of its
    // own; it shows when the template says WS_VISIBLE. For embedding the
    // dialog in another loop, as tests do.
    BOOL Create(CWnd* parent = nullptr);
    void EndDialog(int result);
    // True once EndDialog ran; `result` receives its value.
    bool HasEnded(int* result = nullptr) const;

    // Runs the bindings of DoDataExchange: TRUE pulls the controls into the
    // members, FALSE pushes the members into the controls. A pull stops at a
    // binding that fails, leaving the later members as they were, and
    // returns FALSE.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // The first push; TRUE puts the focus on the first control of the tab
    // order.
    virtual BOOL OnInitDialog();

    // A command that the dialog's tables do not take goes on to the
    // application object, which holds the framework's standard commands.
    BOOL OnCmdMsg(WORD code, WORD id) override;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual void OnOK();
    virtual void OnCancel();

    const CMessageMap* GetMessageMap() const override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    bool CreateWindowFromTemplate(CWnd* parent);

    struct Runtime;
    UINT m_templateId;
    CWnd* m_parent;
    std::unique_ptr<Runtime> m_runtime;
};
