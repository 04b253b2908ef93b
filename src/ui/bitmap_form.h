#pragma once
// The "Bitmap Import" window: loads a picture (BMP, PNG, JPEG), shows it beside the working grey
// copy that the filters change, draws the grey spectrum, and turns the working copy into laser
// raster moves in the live layer through the same core function the command-line raster uses.
// Filters and the raster show their progress and can be stopped; a stopped filter leaves the
// picture as it was, a stopped raster adds nothing.

#include <QDialog>
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>

#include "bitmap/grey_image.h"
#include "core/workspace.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QTabWidget;

namespace zarn::ui {

class Treal_edit;

// A picture enlarged by a whole factor (pixel for pixel) or shrunk to fit; tells which pixel the
// mouse is over.
class BitmapView : public QWidget {
  public:
    explicit BitmapView(QWidget* parent = nullptr);
    void SetPicture(const QImage& picture);
    void SetScale(double scale);
    double Scale() const { return scale_; }
    const QImage& Picture() const { return picture_; }
    QSize sizeHint() const override;
    // Pixel under the mouse, counted from 1; (0, 0) when the mouse left the picture.
    std::function<void(int x, int y)> hovered;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QImage picture_;
    double scale_ = 1.0;
};

// The grey spectrum: one red bar per grey level on white, darkness 0 at the left, a black base line.
class SpectrumChart : public QWidget {
  public:
    explicit SpectrumChart(QWidget* parent = nullptr);
    void SetBars(const std::array<int, 256>& bars);
    const std::array<int, 256>& Bars() const { return bars_; }
    // Chart height: the tallest bar.
    static constexpr int ChartHeight = 140;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::array<int, 256> bars_{};
};

class TBitform : public QDialog {
    Q_OBJECT
  public:
    explicit TBitform(Workspace& ws, QWidget* parent = nullptr);
    ~TBitform() override;

    // Reads a picture; false (the window unchanged) when it cannot be read or is too large.
    bool LoadPicture(const QString& path);
    bool Loaded() const { return loaded_; }
    bool LaserMode() const { return laserMode_; }
    int SolarizeStep() const { return solarizeStep_; }
    bool Busy() const { return busy_; }
    // The working grey copy the filters change and the raster is made from.
    const GreyImage& Picture() const { return image_; }
    // User units per pixel.
    double GridSpacing() const;

    // File dialog (title, folder, filter: the chosen path or empty) and the warning box; tests answer
    // them.
    std::function<QString(const QString&, const QString&, const QString&)> chooseOpenFile;
    std::function<void(const QString&)> warning;
    // Asked when the live layer's tool is not a laser: the question, one entry for each layer 1..50
    // and the layer proposed; answers the layer chosen, or 0 to make nothing. Tests answer it.
    std::function<int(const QString& question, const QStringList& layers, int proposed)> chooseLayer;
    // Laser vectors were added to the live layer (the main window redraws and marks the job changed).
    std::function<void(int64_t added)> vectorsCreated;

    // Menu handlers.
    void Open1Click();
    void Save1Click();
    void Exit1Click();
    void Undo1Click();
    void Spectrum1Click();
    void ConverttoGray1Click();
    void Smooth1Click();
    void Specfilter1Click();
    void Compress1Click();
    void invert1Click();
    void Solarize1Click();
    void Lasergrayscale1Click();
    void DirectGcode1Click();
    // Edit and output pages, spectrum group.
    void Apply_lowerClick();
    void Apply_upperClick();
    void ApplyClick();
    void close1Click();
    void SpinEdit1Change();
    // Asks the filter or raster in progress to stop.
    void StopClick();

    QMenuBar* Bitmenu = nullptr;
    QMenu* FileMenu = nullptr;
    QMenu* EditMenu = nullptr;
    QMenu* ModifyMenu = nullptr;
    QMenu* OutputMenu = nullptr;
    QAction* Open1 = nullptr;
    QAction* Save1 = nullptr;
    QAction* Exit1 = nullptr;
    QAction* Undo1 = nullptr;
    QAction* Spectrum1 = nullptr;
    QAction* ConverttoGray1 = nullptr;
    QAction* Smooth1 = nullptr;
    QAction* Specfilter1 = nullptr;
    QAction* Compress1 = nullptr;
    QAction* invert1 = nullptr;
    QAction* Solarize1 = nullptr;
    QAction* Lasergrayscale1 = nullptr;
    QAction* DirectGcode1 = nullptr;

    QScrollArea* Pictures = nullptr;
    BitmapView* LoadedBitmap = nullptr;  // the picture as loaded
    BitmapView* Image1 = nullptr;        // the working copy
    QLabel* Xsize = nullptr;
    QLabel* Ysize = nullptr;
    QLabel* Graylevel = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* Label3 = nullptr;
    QPushButton* Stop = nullptr;

    QGroupBox* botpan = nullptr;
    SpectrumChart* grapher = nullptr;
    QPushButton* close1 = nullptr;

    QTabWidget* side_pan = nullptr;
    QWidget* EditPage = nullptr;
    QSpinBox* Floor_sb = nullptr;
    QSpinBox* Ceiling_sb = nullptr;
    QPushButton* Apply_lower = nullptr;
    QPushButton* Apply_upper = nullptr;
    QWidget* OutputPage = nullptr;
    QLabel* OutputTitle = nullptr;
    QLabel* OutputNote = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QSpinBox* SpinEdit1 = nullptr;
    QLabel* SpacingUnit = nullptr;
    Treal_edit* acczone = nullptr;
    QPushButton* Apply = nullptr;
    QPushButton* OutputCancel = nullptr;

  protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    class ProgressReporter;
    class BusyScope;

    void BuildMenus();
    QWidget* BuildEditPage();
    QWidget* BuildOutputPage();
    QGroupBox* BuildSpectrum();
    // Runs a filter on a copy of the working picture; the copy replaces it only when it was not
    // stopped.
    bool RunFilter(const QString& name, const std::function<bool(GreyImage&, Reporter*)>& filter);
    void ShowWorkingPicture();
    void ShowSpectrum();
    void FitPictures();
    void ShowOutputPage(bool laser);
    void LeaveOutputPage();
    void UpdateSizes();
    void EnableControls();
    void Hovered(const GreyImage& image, int x, int y);
    void Status(const QString& text);
    void ShowWarning(const QString& text);
    // The layer the raster goes to: the live one when its tool is a laser, else the one the
    // operator chooses (0: none).
    int RasterLayer();

    Workspace& ws_;
    QImage loadedPicture_;  // the picture as read, for showing
    GreyImage loadedGrey_;  // the picture as read, reduced to grey (Undo)
    GreyImage image_;       // the working copy
    QString lastFolder_;
    bool loaded_ = false;
    bool laserMode_ = true;
    bool outputPage_ = false;
    bool busy_ = false;
    bool stop_ = false;
    int solarizeStep_ = 8;
};

}  // namespace zarn::ui
