#pragma once
#include <QString>
#include <array>

// What each page shows of the window's seven buttons, and the other rules of the pages that a
// test checks without a window.

// The window's buttons in the order the rules name them.
enum PageButton : int
{
    PageNext,
    PageBack,
    PageCancel,
    PageFinish,
    PageHelp,
    PageInfo,
    PageWps,
    PageButtonCount,
};

struct ButtonRule
{
    bool shown = false;
    bool enabled = false;
    bool operator==(const ButtonRule &) const = default;
};
using PageButtons = std::array<ButtonRule, PageButtonCount>;

// What the buttons of a page depend on.
struct PageInputs
{
    bool startFromInstaller = false;
    int firstWindowCode = 0;
    int selectedRow = -1;     // the page's own choice
    int swUsbRow = -1;        // the row chosen on SW_USB
    bool confirmed = false;   // the page's confirm box
};

// The buttons of the page of a window code; none for codes that are no page.
PageButtons pageButtons(int windowCode, const PageInputs &inputs);

// The suffix of the USB cable pictures for a model type ("USBConnect_" + suffix).
QString modelSuffix(const QString &modelType);

// What Next sets in motion on a page before the window moves on.
enum LaunchAction : int
{
    LaunchNothing = 0,
    LaunchZavi = 1,           // UC1: start the USB tool with the detected model
    LaunchZaviSettings = 2,   // the USB method was chosen: the tool gathers the settings itself
    LaunchComputerOnly = 4,   // WA300 kept the computer's settings: the computer-only run starts
};
LaunchAction checkLaunchToolWindow(int windowCode, int selectedRow);
