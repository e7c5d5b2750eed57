/* A user's C program built against a package: it includes the public header as C99, links the
   hook library alone (through the import libraries on Windows, pkg-config on Linux) and calls
   each export that is a C call, printing what came back. */
#include <stdio.h>

#include "QentHandleResource.h"

static int errorMessages = 0;

static void QENT_CDECL OnProgress(const QentWideChar* message, int32_t position, int32_t range, int32_t* status) {
    (void)message;
    (void)position;
    (void)range;
    (void)status;
}

static void QENT_CDECL OnError(const QentWideChar* message, const QentWideChar* empty1, const QentWideChar* empty2,
                               int32_t zero, int32_t code) {
    (void)message;
    (void)empty1;
    (void)empty2;
    (void)zero;
    (void)code;
    ++errorMessages;
}

int main(void) {
    /* No INI file: the run says so through the error callback. */
    const QentWideChar noArguments[] = {0};
    printf("set-defaults %d\n", (int)QentSetResourceDefault(NULL, NULL));
    printf("online-mode 0x%x\n", (unsigned)QentChkBvkOnlineMode(""));
    QentHandleResource(noArguments, 0x0409, OnProgress, OnError);
    printf("hook error messages %d\n", errorMessages);
    return 0;
}
