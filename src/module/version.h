// The library's version, once: the version resource takes its numbers and texts from here.
#ifndef QENT_MODULE_VERSION_H
#define QENT_MODULE_VERSION_H

#define QENT_VERSION_MAJOR 1
#define QENT_VERSION_MINOR 0
#define QENT_VERSION_BUILD 0
#define QENT_VERSION_REVISION 1

#define QENT_VERSION_STRINGIFY_(x) #x
#define QENT_VERSION_STRINGIFY(x) QENT_VERSION_STRINGIFY_(x)
// "1, 0, 0, 1": the form of the version texts in the resource.
#define QENT_VERSION_TEXT                                                        \
    QENT_VERSION_STRINGIFY(QENT_VERSION_MAJOR)                                   \
    ", " QENT_VERSION_STRINGIFY(QENT_VERSION_MINOR) ", " QENT_VERSION_STRINGIFY( \
        QENT_VERSION_BUILD) ", " QENT_VERSION_STRINGIFY(QENT_VERSION_REVISION)

#endif
