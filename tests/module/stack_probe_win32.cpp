// QentBytesRemovedByCallee(function, a, b, c, d): calls `function` with the four 32-bit arguments
// and returns how many of their 16 bytes it took off the stack itself: 16 for the Windows API
// convention, 0 for the C one. Written in assembly because the compiler would repair the stack
// after a call through a pointer of the wrong type and so hide the difference.
asm(R"(
    .text
    .globl _QentBytesRemovedByCallee
_QentBytesRemovedByCallee:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl %esp, %esi
    pushl 24(%ebp)
    pushl 20(%ebp)
    pushl 16(%ebp)
    pushl 12(%ebp)
    call *8(%ebp)
    movl %esp, %eax
    subl %esi, %eax
    addl $16, %eax
    movl %esi, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
)");
