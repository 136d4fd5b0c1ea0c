// The Add Picture dialog's tests share one fixture: it runs the dialog as the
// document window does, shown without blocking, on pictures and movies the
// tests write themselves.
#pragma once

#include "addpicture/addpicturedialog.h"

#include "addpicture/addsource.h"
#include "addpicture/cropmarks.h"
#include "addpicture/movierangebar.h"
#include "addpicture/picturewidget.h"
#include "addpicture/rangeslider.h"
#include "imaging/cropgeometry.h"
#include "imaging/picturefile.h"
#include "imaging/resample.h"
#include "movie/movieframes.h"
#include "movie/moviereader.h"
#include "support/heldpreviews.h"
#include "support/queuedfiledialogs.h"
#include "support/recordingmessages.h"
#include "support/testmovies.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vistrel::test {

constexpr int TW = 256;
constexpr int TH = 64;

/// A picture whose every pixel differs from its neighbours, so any shift or scaling shows.
inline QImage patternPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 7 + y) % 256, (y * 13 + x / 3) % 256, (x * y + 40) % 256);
    }
    return image;
}

/// A minimal real PCX file (version 5, 8 bits, 3 planes, run-length coded).
inline QByteArray realPcx(int width, int height)
{
    QByteArray header(128, '\0');
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = 1;
    header[3] = 8;
    auto put16 = [&](int at, int value) {
        header[at] = char(value & 0xFF);
        header[at + 1] = char(value >> 8);
    };
    put16(8, width - 1);
    put16(10, height - 1);
    put16(12, 72);
    put16(14, 72);
    header[65] = 3;
    put16(66, width);
    put16(68, 1);
    QByteArray data = header;
    for (int row = 0; row < height * 3; ++row)
        for (int x = 0; x < width; ++x)
            data.append(char(0x40));
    return data;
}

class AddDialogTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    void TearDown() override
    {
        dialog.reset();
        movie.reset();
    }

    QString save(const QString &name, const QImage &image, const char *format = "BMP")
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path, format));
        return path;
    }

    /// Runs the dialog on the picture read from @p path the way the document window does, shown
    /// without blocking.
    AddPictureDialog &open(const QString &path)
    {
        dialog.reset();
        return show(std::make_unique<AddPictureDialog>(loadPictureFile(path)));
    }

    /// Runs the dialog on a picture chosen through choosePicture, as the document window does.
    AddPictureDialog &openChosen(const ChosenPicture &chosen)
    {
        dialog.reset();
        auto made = std::make_unique<AddPictureDialog>(chosen.picture);
        made->setSourceFile(chosen.path, chosen.fullSize);
        return show(std::move(made));
    }

    /// Opens a movie through chooseMovie and the dialog on it, and waits for its first frame; the
    /// test owns the movie as the document window's command does.
    AddPictureDialog &openMovie(int frames)
    {
        MovieOptions options;
        options.frames = frames;
        return openMovie(options);
    }

    /// openMovie on a test movie made with @p options.
    AddPictureDialog &openMovie(const MovieOptions &options)
    {
        const int frames = options.frames;
        moviePath = TestMovies::makeMovie(dir.path(), QStringLiteral("m%1.avi").arg(frames), options);
        EXPECT_FALSE(moviePath.isEmpty()) << TestMovies::lastMovieError().toStdString();
        AddPictureDialog &shown = openMovieFile();
        EXPECT_TRUE(waitForFrame(0));
        return shown;
    }

    /// Opens the movie at moviePath through chooseMovie and the dialog on it, without waiting for
    /// a frame; the test owns the movie as the document window's command does.
    AddPictureDialog &openMovieFile()
    {
        dialogs.push(moviePath);
        ChosenMovie chosen = chooseMovie(nullptr);
        EXPECT_NE(chosen.reader, nullptr);
        dialog.reset();
        movie = std::make_unique<MovieFrames>(std::move(chosen.reader));
        return show(std::make_unique<AddPictureDialog>(*movie));
    }

    /// Waits, running events, until the preview shows movie frame @p index; false after 5 s.
    bool waitForFrame(int index)
    {
        return runEventsUntil([this, index] { return dialog->shownMovieFrame() == index; });
    }

    /// Frame @p index of the movie of openMovie, read by a reader of the test's own.
    QImage movieFrame(int index)
    {
        MovieReader reader;
        EXPECT_TRUE(reader.open(moviePath));
        return reader.frame(index);
    }

    std::unique_ptr<FrameList> apply()
    {
        QTest::mouseClick(dialog->applyButton, Qt::LeftButton);
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->isVisible());
        return dialog->takeFrames();
    }

    void setFields(int x, int y, int w, int h)
    {
        dialog->xField->setValue(x);
        dialog->yField->setValue(y);
        dialog->widthField->setValue(w);
        dialog->heightField->setValue(h);
        QTest::mouseClick(dialog->setButton, Qt::LeftButton);
    }

    QTemporaryDir dir;
    RecordingMessages messages;
    QueuedFileDialogs dialogs;
    /// The movie of openMovie and its path.
    std::unique_ptr<MovieFrames> movie;
    QString moviePath;
    /// Released before the movie it may show.
    std::unique_ptr<AddPictureDialog> dialog;

private:
    AddPictureDialog &show(std::unique_ptr<AddPictureDialog> made)
    {
        dialog = std::move(made);
        dialog->setFrameHeight(TH);
        dialog->setFrameWidth(TW);
        dialog->applyFrameSize();
        dialog->show();
        return *dialog;
    }
};

/// Colour of a widget's background.
inline QColor background(const QWidget *widget)
{
    return widget->palette().color(QPalette::Window);
}

/// The index coded in each frame, in order.
inline std::vector<int> indexesOf(const FrameList &frames)
{
    std::vector<int> indexes;
    for (int i = 0; i < frames.count(); ++i)
        indexes.push_back(TestMovies::frameIndexOf(frames.at(i)));
    return indexes;
}

inline std::vector<int> range(int first, int last)
{
    std::vector<int> values;
    for (int i = first; i <= last; ++i)
        values.push_back(i);
    return values;
}

} // namespace vistrel::test
