// The check list box: a list whose rows each carry a tick box.
#pragma once

#include "platform/vcl/controls.h"

#include <memory>

class TCheckListBox : public TWinControl {
public:
    explicit TCheckListBox(TComponent* owner);
    ~TCheckListBox() override;

    TStrings* Items() { return items_.get(); }
    // A row outside the list raises EListError.
    bool Checked(Integer index) const;
    void SetChecked(Integer index, bool checked);
    // The highlighted row; -1 for none. A row outside the list highlights none.
    Integer ItemIndex() const;
    void SetItemIndex(Integer index);
    void SetItemHeight(Integer height);

private:
    std::unique_ptr<TStrings> items_;
    Integer itemHeight_ = 0;
    friend class CheckListItems;
};
