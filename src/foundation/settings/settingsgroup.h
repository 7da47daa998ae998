#pragma once

namespace rs {

// The groups of settings.ini that are read and written together, each named after the section it reads (the
// numbers are those of the program's design and never change). A group may also load and save list files.
enum class SettingsGroup : int {
    CloseInfo = 0,
    SaveFile = 1,
    WholeFile = 2, // every group in order, then UPDATEINFO (and, when reading, SITES)
    BeforeInfo = 3,
    UserDefine = 4,
    SaveImage = 5,
    DownLoadImage = 6, // DownLoadImageRange, DownLoadImageType, DownLoadImageProperty
    DeleteImage = 7,   // DeleteImageRange, DeleteImageType, DeleteImageProperty
    Price = 8,
    SalePrice = 9,
    Number = 10,
    SaleNumber = 11,
    AddressList = 12, // the address history: a list file, no keys
    Welcome = 13,
    TopApp = 14,
    ReplaceOption = 15,
    Proxy = 16,
    DescEdit = 17,
    SaleOption = 18,
    DescOption = 19,
    OtherInfo = 20,
    RenameImage = 21,
    RenameTbi1 = 22, // main pictures
    RenameTbi2 = 23, // sale-attribute pictures
    DescImageFail = 24,
    LogoImageFail = 25,
    SaleImageFail = 26,
    DescImageOption = 27,
    CatUpdateAli = 28,
    CatUpdateTb = 29,
    ProUpdateAli = 30,
    ProUpdateTb = 31,
    RenameTitle = 32,
    RenameBabyTitle = 33,

    // Sections outside the numbered groups.
    UpdateInfo = 100, // read and written after all groups of the whole file
    Sites = 101,      // read after UPDATEINFO by the whole-file read; never written
    LastCat = 102,    // LASTCATALI, its own read and write
};

} // namespace rs
