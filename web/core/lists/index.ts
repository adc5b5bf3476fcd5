export { LIST_PAGE_SIZE, matchesSearch, pageOf, pagerItems, type ListPage, type PagerItem } from './paging';
export { Pager, type PagerProps } from './pager';
export { ListFrame, RowActionsMenu, type ListFrameProps, type ListSearch, type RowAction } from './list-frame';
export { Switch, type SwitchProps } from './switch';
export { operationErrorText, type OperationErrorTexts } from '../api/operation-error';
export { LoadFailure } from './load-failure';
