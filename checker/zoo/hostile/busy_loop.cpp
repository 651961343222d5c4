// Loops without end, using the processor all the time.
int main() {
  volatile unsigned long n = 0;
  while (true) n = n + 1;
}
