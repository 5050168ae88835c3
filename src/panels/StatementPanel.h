#pragma once
// The statement shown from the cover (on the channels that carry the
// statement button): the layout "Sheng_Ming.csb", opened by
// "ev_show_statement"; its two buttons, "cha" and "gou_mai", both close it.
// A layout that cannot be read yet (the archive not mounted) is tried again
// on the next showing rather than given up for the panel's life.
#include "panels/BasePanel.h"

namespace larder {

class StatementPanel : public BasePanel {
public:
    static constexpr const char* kLayout = "Sheng_Ming.csb";
    static constexpr const char* kShowEvent = "ev_show_statement";
    static constexpr int kButtonSound = 31;

    static StatementPanel* create();
    bool init() override;

    void show(eng::EventCustom* event);
    void lazyInit() override;
    bool isBuilt() const { return built_; }

private:
    bool built_ = false;
    eng::Node* layout_ = nullptr;
};

}  // namespace larder
