import { queryOptions } from '@tanstack/react-query';
import { getBoard, listBoards, type BoardListQuery } from './api';

export const whiteboardKeys = {
  all: () => ['/v1/whiteboards'] as const,
  list: (query: BoardListQuery) => ['/v1/whiteboards', 'list', query] as const,
  board: (id: string) => ['/v1/whiteboards', 'board', id] as const,
};

export const LIST_PAGE_SIZE = 30;
export const SIDEBAR_BOARDS = 20;

export const boardListQuery = (query: BoardListQuery) =>
  queryOptions({ queryKey: whiteboardKeys.list(query), queryFn: ({ signal }) => listBoards(query, signal) });

/** The sidebar's recent boards: the first 20, kept for a minute. */
export const recentBoardsQuery = () =>
  queryOptions({
    ...boardListQuery({ page: 1, limit: SIDEBAR_BOARDS, search: '' }),
    staleTime: 60_000,
  });

/** A board with its scene, always fetched afresh when the editor opens. */
export const boardQuery = (id: string) =>
  queryOptions({ queryKey: whiteboardKeys.board(id), queryFn: ({ signal }) => getBoard(id, signal), staleTime: 0, gcTime: 0, retry: false });
