import QtQuick
import modules.qml
import "../common"

// The model's frame: function menu, profile menu and the page container with
// the five pages. It starts the pages, switches them, and re-initialises them
// when the profile changes. A page is made when it is first shown (or when an
// operation needs every page) and kept from then on, so a page the user never
// opened holds nothing unsaved and costs nothing at start.
Item {
    id: frameR5
    width: 1000
    height: 600

    readonly property int menuFuncX: 8
    readonly property int menuProfX: 938
    readonly property int pageContainerY: 96
    readonly property alias menuFunc: menu_Func
    readonly property alias menuProf: menu_Prof
    readonly property alias pageContainer: container
    readonly property var pageLoaders: [keydefineLoader, macroLoader, colorLoader, sensorLoader, pressGunLoader]
    // The pages made so far; null for one not made yet (see page()).
    readonly property var pages: pageLoaders.map(function (loader) { return loader.item })
    readonly property var pageTitles: [Texts.strOr(74, "KEY"), Texts.strOr(75, "MACRO"), Texts.strOr(76, "COLOR"),
                                       Texts.strOr(86, "SENSOR"), Texts.strOr(119, "pressGun")]

    property int currentPage: -1
    property int currentProfile: 0
    property var deviceConfig: []
    property var layoutStrings: []
    property bool initialised: false
    property int lastKey: 0
    readonly property bool sliding: slideAnimation.running

    signal pagesInitialised()
    signal pagesRefreshed(int profile)

    function initUI() {
        var config = Backend.view.loadDeviceApConfig()
        deviceConfig = config ? config : []
        initialised = true
        for (var i = 0; i < pages.length; ++i) {
            if (pages[i])
                initPage(i)
        }
        pagesInitialised()
    }

    function initPage(index) {
        var made = pageLoaders[index].item
        if (index === 2)
            made.initUI(deviceConfig)
        else
            made.initUI()
    }

    // The page at `index`, made now if it was not yet: a new page is labelled
    // and reads its values as if it had been there from the start.
    function page(index) {
        var loader = pageLoaders[index]
        if (!loader.active) {
            loader.active = true
            if (layoutStrings.length > 0)
                loader.item.translate(layoutStrings)
            if (initialised)
                initPage(index)
        }
        return loader.item
    }

    // For the operations that reach pages the user has not opened (ALL RESET, ALL SAVE).
    function makeAllPages() {
        for (var i = 0; i < pageLoaders.length; ++i)
            page(i)
    }

    // Selecting a profile: the program switches, then the pages that show
    // profile values read them again.
    function selectProfile(index) {
        Backend.view.ui_02H_SetCurrentProfile(index)
        currentProfile = index
        // A page not made yet reads the new profile when it is made.
        if (pages[0])
            pages[0].initUI()
        if (pages[2])
            pages[2].refresh()
        if (pages[3])
            pages[3].initUI()
        pagesRefreshed(index)
    }

    // Another program changed the current profile's file and it was read
    // again: the pages showing it read it again, except a page holding the
    // user's changes not yet applied (its apply writes them over the file's).
    // A page not made yet reads the file when it is made.
    function profileReloaded(index) {
        if (index !== currentProfile)
            return
        if (pages[0] && !pages[0].hasUnappliedChanges())
            pages[0].initUI()
        if (pages[2] && !pages[2].hasUnappliedChanges())
            pages[2].refresh()
        if (pages[3] && !pages[3].hasUnappliedChanges())
            pages[3].showProfile()
    }

    Connections {
        target: Backend.view
        function onProfileReloaded(profile) { frameR5.profileReloaded(profile) }
    }

    function profileAction(action, index) {
        if (action === 0)
            Backend.view.loadProfile(index)
        else if (action === 1)
            Backend.view.saveProfile(index)
        else if (action === 2)
            Backend.view.resetProfile(index)
        else
            return
        // A slot that was replaced under the current profile is read again.
        if (action !== 1 && index === currentProfile)
            selectProfile(index)
    }

    function translate(strings) {
        layoutStrings = strings
        for (var i = 0; i < pages.length; ++i) {
            if (pages[i])
                pages[i].translate(strings)
        }
    }

    function hasUnappliedChanges() {
        return pages.some(function (page) { return page !== null && page.hasUnappliedChanges() })
    }

    function keyEvent(isDown, code) {
        if (isDown)
            lastKey = Number(code)
        var keyPages = [pages[0], pages[1]] // the key page and the macro page
        keyPages.forEach(function (page) {
            if (page)
                page.keyEvent(isDown, code)
        })
    }

    // Opens page `index` (0 to 4); a negative index only closes the open one.
    function show(index) {
        Backend.view.playMedia_Index(2)
        if (slideAnimation.running)
            finishSlide()
        var target = index >= 0 && index < pages.length ? index : -1
        if (target === currentPage)
            return
        // Made before the slide starts, so that making it does not stall the slide.
        if (target >= 0)
            page(target)
        slideOut.duration = currentPage >= 0 ? Theme.animationSpeed / 2 : 0
        slideIn.duration = target >= 0 ? Theme.animationSpeed / 2 : 0
        slideAnimation.pageTarget = target
        slideAnimation.start()
    }

    function finishSlide() {
        var target = slideAnimation.pageTarget
        slideAnimation.complete()
        placePage(target)
        pageContent.x = 0
    }

    function placePage(index) {
        currentPage = index
        for (var i = 0; i < pageLoaders.length; ++i)
            pageLoaders[i].visible = (i === index)
    }

    component PageLoader: Loader {
        y: 46
        visible: false
        active: false
    }

    SequentialAnimation {
        id: slideAnimation
        property int pageTarget: -1
        NumberAnimation {
            id: slideOut
            target: pageContent; property: "x"; to: -2 * container.width
            easing.type: Easing.InCubic
        }
        ScriptAction {
            script: frameR5.placePage(slideAnimation.pageTarget)
        }
        NumberAnimation {
            id: slideIn
            target: pageContent; property: "x"; from: -2 * container.width; to: 0
            easing.type: Easing.OutCubic
        }
    }

    Item {
        id: container
        objectName: "pageContainer"
        x: 171
        y: 600
        width: 759
        height: 442
        clip: true
        enabled: !Frame.settingOpen
        opacity: Frame.settingOpen ? 0.2 : 1.0

        Image {
            asynchronous: Theme.picturesInBackground
            anchors.fill: parent
            source: Theme.img("list_center/background.png")
        }

        Text {
            id: pageTitle
            objectName: "pageTitle"
            x: 24
            height: 46
            verticalAlignment: Text.AlignVCenter
            text: frameR5.currentPage >= 0 ? frameR5.pageTitles[frameR5.currentPage] : ""
            color: Theme.highlightColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize + 5
            font.bold: true
            font.letterSpacing: 2
            opacity: pageContent.x === 0 ? 1.0 : 0.0
        }

        // Shown while no function is chosen.
        Item {
            id: idleView
            objectName: "idleView"
            y: 46
            width: parent.width
            height: parent.height - 46
            visible: frameR5.currentPage < 0 && !slideAnimation.running
            Image {
                asynchronous: Theme.picturesInBackground
                anchors.centerIn: parent
                source: Theme.img("model_ms/model_R5_KeyDefine.png")
                opacity: 0.9
            }
        }

        Item {
            id: pageContent
            width: parent.width
            height: parent.height

            PageLoader { id: keydefineLoader; sourceComponent: Page_Keydefine {} }
            PageLoader { id: macroLoader; sourceComponent: Page_Macro {} }
            PageLoader { id: colorLoader; sourceComponent: Page_Color {} }
            PageLoader { id: sensorLoader; sourceComponent: Page_Sensor {} }
            PageLoader { id: pressGunLoader; sourceComponent: Page_pressGun {} }
            // The key matrix holds the fire keys' guns: it is sent again, read
            // from the profile if the key page was never opened.
            Connections {
                target: pressGunLoader.item
                function onFireKeysSaved() { frameR5.page(0).apply() }
            }
        }
    }

    Menu_Func {
        id: menu_Func
        x: -150
        y: 180
        currentIndex: frameR5.currentPage
        titles: frameR5.pageTitles
        enabled: !Frame.settingOpen
        opacity: Frame.settingOpen ? 0.2 : 1.0
        onEntryClicked: function (index) { frameR5.show(index === frameR5.currentPage ? -1 : index) }
    }

    Menu_Prof {
        id: menu_Prof
        x: 1000
        y: 96
        currentIndex: frameR5.currentProfile
        enabled: !Frame.settingOpen && frameR5.currentPage !== 1
        opacity: Frame.settingOpen ? 0.2 : (frameR5.currentPage === 1 ? 0.45 : 1.0)
        onEnabledChanged: if (!enabled) profileMenu.close()
        onProfileClicked: function (index) {
            if (index !== frameR5.currentProfile)
                frameR5.selectProfile(index)
        }
        onProfileMenuRequested: function (index, entry) {
            profileMenu.profile = index
            profileMenu.currentIndex = -1
            profileMenu.openAt(entry, -profileMenu.width - 4, 0)
        }
    }

    PopupList {
        id: profileMenu
        objectName: "profileMenu"
        property int profile: -1
        framePicture: "list_pf/menu.png"
        highlightPicture: "list_pf/menuItem_1.png"
        itemWidth: 102
        itemHeight: 30
        padding: 5
        horizontalAlignment: Text.AlignHCenter
        texts: [Texts.str(84), Texts.str(85), Texts.str(77), Texts.str(78)]
        onChosen: function (index) {
            Backend.view.playMedia_Index(4)
            frameR5.profileAction(index, profileMenu.profile)
        }
    }
}
