#pragma once
#include <QTabWidget>

#include "platform/colors.h"

namespace ksr {

// A page control whose tabs are drawn as buttons: flat faces in the given colours, the
// active page's button pressed in.
class TPageControl : public QTabWidget {
    Q_OBJECT
public:
    TPageControl(QWidget* parent, const QString& name);
    void SetButtonColors(TColor face, TColor text);
};

}  // namespace ksr
