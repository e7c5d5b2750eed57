# The CMake package of QentHandleResource: find_package(QentHandleResource) gives the imported
# targets Qent::QentHandleResource and Qent::QentEngCommonLib, with the public headers.
include(${CMAKE_CURRENT_LIST_DIR}/QentHandleResourceTargets.cmake)
