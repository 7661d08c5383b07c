# The project's commands. Each sets up what is missing first (tools/setup.sh).
.PHONY: test native-test demo fuzz bench soak dist format clean

test:
	@tools/run-tests.sh

native-test:
	@tools/native-test.sh

demo:
	@tools/demo.sh

fuzz:
	@tools/fuzz.sh

bench:
	@tools/bench.sh

soak:
	@tools/soak.sh

dist:
	@tools/dist.sh

format:
	@clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf build
