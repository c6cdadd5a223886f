#pragma once
#include "ZAVINetworkTableModel.h"
#include "ZAVISubview.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class ZAVI301Subview;
}
class QPushButton;
class QTableView;
class ZAVI9905Controller;

// The network list: has the device scan for wireless networks, lists them, takes the device's
// capabilities from the scan, reads the computer's own network once and, when that is usable,
// offers it (ZAVI202) after the first scan. The chosen network decides the next screen.
class ZAVI301Subview : public ZAVISubview
{
    Q_OBJECT
public:
    explicit ZAVI301Subview(QWidget *parent = nullptr);
    ~ZAVI301Subview() override;

    // Where the computer's current network comes from: the four-entry dictionary, or nothing.
    using WiFiReader = std::function<std::optional<QVariantMap>()>;
    // The computer's own Wi-Fi by default.
    void setWiFiReader(WiFiReader reader) { wifiReader = std::move(reader); }

    void onShiftIn() override;
    bool readyToNextWindow() override;
    void onShiftOut() override;
    QString nextWinCode() const override;
    QString getHelpFile() const override;
    void showResultAtSubview(const QVariant &result) override;

    void doSearchNetworkList();
    void updateWirelessNetworkList(const std::optional<QVariantList> &result);

    bool isReadSuccess() const { return mIsReadSuccess; }
    int selectedRow() const { return mSelectedRow; }
    const QVariantList &tableData() const { return model.networks(); }
    // The progress dialog of the running scan, null when none runs.
    ZAVI9905Controller *progressDialog() const;

    QTableView *networkTable() const;
    QPushButton *refreshButton() const;
    QPushButton *advanceButton() const;
    QPushButton *helpLink() const;

private:
    void moveToSSIDInputView();
    QVariantMap selectedNetwork() const;

    std::unique_ptr<Ui::ZAVI301Subview> ui;
    ZAVINetworkTableModel model;
    bool mIsReadSuccess = false;
    int mSelectedRow = 0;
    QPointer<ZAVI9905Controller> dialogController;
    WiFiReader wifiReader;
};
