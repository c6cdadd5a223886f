#pragma once
#include <QWidget>

// A screen of the wizard. Each records its analytics values when the user leaves it with Next.
class WizardView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void sendLog() = 0;
};
