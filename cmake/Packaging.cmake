# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package: `cpack -G DEB` in the build folder makes
# zelvano_<version>_amd64.deb from what `cmake --install` installs, under /usr.

set(CPACK_PACKAGE_NAME zelvano)
set(CPACK_PACKAGE_VENDOR Zelvano)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_HOMEPAGE_URL "http://www.zelvano.ru")
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

# The install runs with DESTDIR and the real prefix, so that what is written at install
# time (the menu entry) names /usr/bin, not the folder the package is staged in.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Zelvano <support@zelvano.ru>")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The Depends line comes from the shared libraries the programs link, and names the
# exact Qt too: the window uses the toolkit's private headers (widgets/PopupMenu.cpp),
# whose layout only the Qt it was built against has.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-base-abi (= ${Qt6_VERSION})")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "send SMS through the web gateways of mobile operators
Zelvano is a small desktop program with a Russian user interface that sends
short text messages by filling in the web forms of mobile operators' SMS
gateways, directly or through a proxy. It keeps an address book, counts the
length of a message and how many SMS it makes, offers signature phrases and
logs the messages it sent. zelvano-send sends from a shell or a script,
zelvano-reg manages the settings and the address book from a shell,
zelvano-book imports contacts from vCard and CSV files, exports the address
book and sets its groups' members.

Zelvano — небольшая программа с русским интерфейсом, которая отправляет
короткие сообщения, заполняя веб-формы SMS-шлюзов сотовых операторов,
напрямую или через прокси-сервер. Она ведёт записную книжку, считает длину
сообщения и число SMS, предлагает подписи и ведёт журнал отправленных
сообщений. zelvano-send отправляет из командной строки или сценария,
zelvano-reg управляет настройками и записной книжкой из командной строки,
zelvano-book добавляет контакты из файлов vCard и CSV, выгружает записную
книжку и меняет состав её групп.")

include(CPack)
