// Does nothing. It is linked to the same shared libraries as golf, so its start-up time is
// what loading and binding those libraries costs: the floor that golf's own start is
// measured against.
int main() { return 0; }
