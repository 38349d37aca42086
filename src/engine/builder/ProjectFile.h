#pragma once

// A project: the bet settings (section "投注") and the filter plan (sections "过滤" and "容错") of
// the main window together in one file of the settings-file format. The user's projects end in
// ".zcp"; the working project is "LastProj.tmp" in the program folder.
//
// The window that shows a project is reached through TProjectView, so that loading and saving run,
// and are tested, without it. Files are replaced whole: a save that fails leaves the old file as it
// was, and a load applies neither half unless both can be read.

#include <QString>

class TChip;
class TFilterFactoryBase;

// What a project needs of the window that shows it.
class TProjectView
{
public:
    virtual ~TProjectView() = default;

    // Fills the builder from the bet entry as it stands; whether the settings are complete.
    virtual bool GetChipSettings(TChip& builder) = 0;
    // Shows the builder's settings in the bet entry; false with the reason when they cannot be shown.
    virtual bool SetChipSettings(const TChip& builder, QString* error) = 0;
    // Builds the filter list from the filter pane, with the total tolerance.
    virtual bool CollectFilters(TFilterFactoryBase& list, QString* error) = 0;
    // Shows the filter list in the filter pane.
    virtual void ShowFilters(const TFilterFactoryBase& list) = 0;
};

class TProjectFile
{
public:
    TProjectFile() = delete;

    // The filter of the file dialogs of projects.
    static const QString& FileFilter();

    // Loads a whole project: both halves are read before either is shown. False, with nothing
    // applied and the project-changed flag as it was, when the file does not exist or a half cannot
    // be read. Once both are read the flag is cleared, also when the window cannot show the bet
    // settings (false; the plan is then not shown either).
    static bool
    Load(TProjectView& view, TChip& builder, TFilterFactoryBase& list, const QString& fileName, QString* error);
    // Saves the whole project in place of the file. The flag is left to the caller.
    static bool
    Save(TProjectView& view, TChip& builder, TFilterFactoryBase& list, const QString& fileName, QString* error);
    // Saves the bet settings, the filter plan or both in place of the file; an empty name saves
    // nothing and succeeds.
    static bool SaveSettingsFile(TProjectView& view,
                                 TChip& builder,
                                 TFilterFactoryBase& list,
                                 const QString& fileName,
                                 bool withChipSet,
                                 bool withFilters,
                                 QString* error);

    // Section "投注" alone: read and shown, or taken from the window and written into the file,
    // whose other sections stay as they are.
    static bool LoadChipSet(TProjectView& view, TChip& builder, const QString& fileName, QString* error);
    static bool SaveChipSet(TProjectView& view, TChip& builder, const QString& fileName, QString* error);
};
